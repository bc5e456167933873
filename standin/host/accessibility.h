// What screen readers are told about the stand-in's windows beyond what
// the toolkit tells them of its own.
#pragma once

class QLineEdit;
class QWidget;

namespace standin {

// A top-level window is presented as a frame named by its caption; the
// toolkit presents a plain widget as a filler, which screen readers do not
// announce as a window. A field gets an interface of the stand-in's own.
// Called before any window is made.
void InstallAccessibleFrames();

// A field has no label of its own: it is named by its window's caption,
// which is there when the window's controls are made.
void NameAfterItsWindow(QLineEdit* field);

// A label's new text, said to screen readers at once (host/announcer.h):
// Orca ignores a label's change of name.
void AnnounceText(QWidget* label);

// A window shown or hidden: its controls' visibility, which the toolkit
// leaves out of what it tells (it tells "showing" alone), and without which
// Orca's cache keeps the controls of a window that was hidden once out of
// its screen review.
void TellVisibility(QWidget* window, bool visible);

}  // namespace standin
