// The system's resume, as the platform reports it after a suspend.
#pragma once

namespace standin {

// What a resume brings every top-level window, hidden ones too: the
// automatic resume, then the resume the user caused. Posted, so that
// they come out of the loop like any other message.
void ReportResume();
// Reports a resume when the machine slept since the last report or look,
// though nobody said so: a system without logind tells nothing.
void ReportResumeIfSlept();

}  // namespace standin
