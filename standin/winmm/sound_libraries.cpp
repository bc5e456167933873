/*
 * Defines the ALSA and libsndfile functions under their own names, so that callers use the
 * ordinary headers while neither library is linked at start-up. Each definition passes its
 * arguments to Forward, which gets the real function's address through the Library object for that
 * library, and Library opens the shared object on the first lookup. When the library or the
 * function cannot be found, the caller receives a failure value of the kind that function returns,
 * so its usual error handling covers a missing library too.
 */
#include "winmm/sound_libraries.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <sndfile.h>

#include <cerrno>
#include <type_traits>

namespace standin {

namespace {

// Loaded once, on the first call that needs it, and kept: its state (the
// error handler, the configuration it read) lasts as long as the process.
class Library {
public:
    // Keeps the pointer without copying the text, so the name must outlive the object; nothing is
    // opened yet.
    explicit Library(const char* soname) : Soname(soname) {}

    template <typename Function>
    Function* Find(const char* name) {
        // With glibc a null handle is RTLD_DEFAULT, so dlsym would search the whole process and
        // could find the program's own function of the same name, which would then forward to
        // itself without end.
        if (Handle() == nullptr) return nullptr;
        return reinterpret_cast<Function*>(dlsym(Handle(), name));
    }

    // Only reports and never opens the library, so asking does not change the answer.
    bool Loaded() const { return Loaded_ != nullptr; }

private:
    void* Handle() {
        // RTLD_NOW makes a library with unresolved functions fail here rather than in the middle
        // of a sound. RTLD_LOCAL keeps its names out of the lookups of libraries loaded later. A
        // failed open leaves the handle null, so the next lookup tries again.
        if (Loaded_ == nullptr) Loaded_ = dlopen(Soname, RTLD_NOW | RTLD_LOCAL);
        return Loaded_;
    }

    const char* Soname;
    void* Loaded_ = nullptr;
};

// Constructed on first use and never closed, so the function addresses that Forward keeps stay
// valid.
Library& Alsa() {
    static Library library("libasound.so.2");
    return library;
}

Library& Sndfile() {
    static Library library("libsndfile.so.1");
    return library;
}

}  // namespace

// Hands a call to the library's own FUNCTION, found once; without it,
// returns FAILED, as the library itself fails the call.
template <auto& Function, typename Failed, typename... Args>
auto Forward(Library& library, const char* name, Failed failed, Args... args)
    -> std::invoke_result_t<decltype(Function), Args...> {
    using Result = std::invoke_result_t<decltype(Function), Args...>;
    // Function is a template argument, so each forwarded function has a static of its own and the
    // name matters only on its first call. A null result is kept as well: that function then fails
    // for the rest of the process.
    static const auto call = library.Find<std::remove_reference_t<decltype(Function)>>(name);
    // The cast fits one failure value to differing results: -ENOENT becomes a long frame count for
    // snd_pcm_writei, nullptr a pointer for sf_open_fd.
    return call ? call(args...) : static_cast<Result>(failed);
}

// A call with nothing to return.
template <auto& Function, typename... Args>
auto Forward(Library& library, const char* name, Args... args)
    -> std::enable_if_t<std::is_void_v<std::invoke_result_t<decltype(Function), Args...>>> {
    // The two overloads never compete: each drops out unless Function can be called with exactly
    // its Args. For snd_pcm_hw_params_free the other one would take the pointer as its failure
    // value and be left with no argument to pass.
    static const auto call = library.Find<std::remove_reference_t<decltype(Function)>>(name);
    if (call) call(args...);
}

// False until a forwarded call has opened each library; playing only a generated tone need not
// load libsndfile.
bool SoundLibrariesLoaded() { return Alsa().Loaded() && Sndfile().Loaded(); }

}  // namespace standin

using standin::Alsa;
using standin::Forward;
using standin::Sndfile;

// The functions the sound output and reader call.

int snd_lib_error_set_handler(snd_lib_error_handler_t handler) {
    // OpenDevice calls this before its other ALSA functions, so the library's own error output is
    // already silenced when a device is opened.
    return Forward<snd_lib_error_set_handler>(Alsa(), "snd_lib_error_set_handler", -ENOENT, handler);
}
// Without the library the negative result ends OpenDevice, and PcmOutput::Open returns null as it
// does for a missing device.
int snd_pcm_open(snd_pcm_t** pcm, const char* name, snd_pcm_stream_t stream, int mode) {
    return Forward<snd_pcm_open>(Alsa(), "snd_pcm_open", -ENOENT, pcm, name, stream, mode);
}
int snd_pcm_close(snd_pcm_t* pcm) { return Forward<snd_pcm_close>(Alsa(), "snd_pcm_close", -ENOENT, pcm); }
int snd_pcm_nonblock(snd_pcm_t* pcm, int nonblock) {
    return Forward<snd_pcm_nonblock>(Alsa(), "snd_pcm_nonblock", -ENOENT, pcm, nonblock);
}
// On failure the pointer is left as it was, and OpenDevice returns before taking ownership of it.
int snd_pcm_hw_params_malloc(snd_pcm_hw_params_t** params) {
    return Forward<snd_pcm_hw_params_malloc>(Alsa(), "snd_pcm_hw_params_malloc", -ENOMEM, params);
}
void snd_pcm_hw_params_free(snd_pcm_hw_params_t* params) {
    Forward<snd_pcm_hw_params_free>(Alsa(), "snd_pcm_hw_params_free", params);
}
int snd_pcm_hw_params_any(snd_pcm_t* pcm, snd_pcm_hw_params_t* params) {
    return Forward<snd_pcm_hw_params_any>(Alsa(), "snd_pcm_hw_params_any", -ENOENT, pcm, params);
}
int snd_pcm_hw_params_set_access(snd_pcm_t* pcm, snd_pcm_hw_params_t* params, snd_pcm_access_t access) {
    return Forward<snd_pcm_hw_params_set_access>(Alsa(), "snd_pcm_hw_params_set_access", -ENOENT, pcm, params, access);
}
// Zero means the format is accepted, so the failure value has to be nonzero or OpenDevice would
// pick a format nobody tested.
int snd_pcm_hw_params_test_format(snd_pcm_t* pcm, snd_pcm_hw_params_t* params, snd_pcm_format_t format) {
    return Forward<snd_pcm_hw_params_test_format>(Alsa(), "snd_pcm_hw_params_test_format", -ENOENT, pcm, params,
                                                  format);
}
int snd_pcm_hw_params_set_format(snd_pcm_t* pcm, snd_pcm_hw_params_t* params, snd_pcm_format_t format) {
    return Forward<snd_pcm_hw_params_set_format>(Alsa(), "snd_pcm_hw_params_set_format", -ENOENT, pcm, params, format);
}
int snd_pcm_hw_params_set_channels_near(snd_pcm_t* pcm, snd_pcm_hw_params_t* params, unsigned int* channels) {
    return Forward<snd_pcm_hw_params_set_channels_near>(Alsa(), "snd_pcm_hw_params_set_channels_near", -ENOENT, pcm,
                                                        params, channels);
}
int snd_pcm_set_params(snd_pcm_t* pcm, snd_pcm_format_t format, snd_pcm_access_t access, unsigned int channels,
                       unsigned int rate, int resample, unsigned int latency) {
    return Forward<snd_pcm_set_params>(Alsa(), "snd_pcm_set_params", -ENOENT, pcm, format, access, channels, rate,
                                       resample, latency);
}
// Null also means that the device reports no channel map; LayoutOf then keeps ALSA's usual order.
snd_pcm_chmap_t* snd_pcm_get_chmap(snd_pcm_t* pcm) {
    return Forward<snd_pcm_get_chmap>(Alsa(), "snd_pcm_get_chmap", nullptr, pcm);
}
snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t* pcm, const void* buffer, snd_pcm_uframes_t size) {
    return Forward<snd_pcm_writei>(Alsa(), "snd_pcm_writei", -ENOENT, pcm, buffer, size);
}
int snd_pcm_recover(snd_pcm_t* pcm, int err, int silent) {
    return Forward<snd_pcm_recover>(Alsa(), "snd_pcm_recover", -ENOENT, pcm, err, silent);
}
int snd_pcm_drop(snd_pcm_t* pcm) { return Forward<snd_pcm_drop>(Alsa(), "snd_pcm_drop", -ENOENT, pcm); }
int snd_pcm_get_params(snd_pcm_t* pcm, snd_pcm_uframes_t* bufferSize, snd_pcm_uframes_t* periodSize) {
    return Forward<snd_pcm_get_params>(Alsa(), "snd_pcm_get_params", -ENOENT, pcm, bufferSize, periodSize);
}
int snd_config_update_free_global() {
    return Forward<snd_config_update_free_global>(Alsa(), "snd_config_update_free_global", -ENOENT);
}
// Needs a text of its own, since the error -ENOENT cannot be explained by a library that is
// absent; GiveUp prints it as the reason.
const char* snd_strerror(int error) {
    return Forward<snd_strerror>(Alsa(), "snd_strerror", "the sound library could not be loaded", error);
}
int snd_pcm_drain(snd_pcm_t* pcm) { return Forward<snd_pcm_drain>(Alsa(), "snd_pcm_drain", -ENOENT, pcm); }
int snd_pcm_prepare(snd_pcm_t* pcm) { return Forward<snd_pcm_prepare>(Alsa(), "snd_pcm_prepare", -ENOENT, pcm); }
SNDFILE* sf_open_fd(int fd, int mode, SF_INFO* info, int closeDescriptor) {
    return Forward<sf_open_fd>(Sndfile(), "sf_open_fd", nullptr, fd, mode, info, closeDescriptor);
}
SNDFILE* sf_open_virtual(SF_VIRTUAL_IO* io, int mode, SF_INFO* info, void* userData) {
    return Forward<sf_open_virtual>(Sndfile(), "sf_open_virtual", nullptr, io, mode, info, userData);
}
int sf_close(SNDFILE* file) { return Forward<sf_close>(Sndfile(), "sf_close", 0, file); }
int sf_command(SNDFILE* file, int command, void* data, int size) {
    return Forward<sf_command>(Sndfile(), "sf_command", 0, file, command, data, size);
}
// -1 is the library's own error value; 0 would claim a successful seek to the first frame.
sf_count_t sf_seek(SNDFILE* file, sf_count_t frames, int whence) {
    return Forward<sf_seek>(Sndfile(), "sf_seek", -1, file, frames, whence);
}
// Zero frames is also what the library returns at the end of the sound, so a reading loop stops
// instead of waiting for more.
sf_count_t sf_readf_short(SNDFILE* file, short* frames, sf_count_t count) {
    return Forward<sf_readf_short>(Sndfile(), "sf_readf_short", 0, file, frames, count);
}
sf_count_t sf_readf_int(SNDFILE* file, int* frames, sf_count_t count) {
    return Forward<sf_readf_int>(Sndfile(), "sf_readf_int", 0, file, frames, count);
}
sf_count_t sf_readf_float(SNDFILE* file, float* frames, sf_count_t count) {
    return Forward<sf_readf_float>(Sndfile(), "sf_readf_float", 0, file, frames, count);
}
