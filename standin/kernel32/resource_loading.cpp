// The resource calls of kernel32 over the embedded table. A found resource
// is handed out as a record of its own; loading it gives its bytes, which
// is all that locking has to return.
#include <deque>
#include <string>

#include "kernel32/call_hook.h"
#include "kernel32/embedded_resources.h"
#include "kernel32/process.h"
#include "kernel32/text.h"
#include "win32.h"

struct StandInResource {
    standin::ResourceData Data;
    std::string LogName;  // name and type, upper case
};

namespace standin {

namespace {

// One record for each resource ever found; they live as long as the
// process, as the module's resources do.
std::deque<StandInResource>& Records() {
    static std::deque<StandInResource> records;
    return records;
}

bool IsOwnModule(HMODULE module) { return module == nullptr || module == ProgramModule(); }

StandInResource* RecordOf(HRSRC resource) {
    for (StandInResource& record : Records())
        if (&record == resource) return &record;
    return nullptr;
}

StandInResource* RecordLoadedAs(HGLOBAL loaded) {
    if (loaded == nullptr) return nullptr;
    for (StandInResource& record : Records())
        if (record.Data.Bytes == loaded) return &record;
    return nullptr;
}

std::string LogNameOf(const StandInResource* record) { return record ? record->LogName : "0"; }

}  // namespace

}  // namespace standin

HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    using namespace standin;
    LogCall([&] { return "FindResourceA " + ResourceLogName(name) + " " + ResourceLogName(type); });
    if (!IsOwnModule(module)) return nullptr;
    const ResourceData data = FindEmbeddedResource(type, name);
    if (data.Bytes == nullptr) return nullptr;
    for (StandInResource& record : Records())
        if (record.Data.Bytes == data.Bytes) return &record;
    return &Records().emplace_back(
        StandInResource{data, UpperCase(ResourceLogName(name)) + " " + UpperCase(ResourceLogName(type))});
}

HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource) {
    using namespace standin;
    const StandInResource* record = RecordOf(resource);
    LogCall([&] { return "LoadResource " + LogNameOf(record); });
    if (record == nullptr || !IsOwnModule(module)) return nullptr;
    // Read-only, as a module's resources are.
    return const_cast<unsigned char*>(record->Data.Bytes);
}

LPVOID WINAPI LockResource(HGLOBAL loaded) {
    using namespace standin;
    const StandInResource* record = RecordLoadedAs(loaded);
    LogCall([&] { return "LockResource " + LogNameOf(record); });
    return record ? loaded : nullptr;
}

DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource) {
    using namespace standin;
    const StandInResource* record = RecordOf(resource);
    LogCall([&] { return "SizeofResource " + LogNameOf(record); });
    if (record == nullptr || !IsOwnModule(module)) return 0;
    return static_cast<DWORD>(record->Data.Size);
}
