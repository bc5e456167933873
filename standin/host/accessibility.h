// What screen readers are told about the stand-in's windows beyond what
// the toolkit tells them of its own.
#pragma once

class QWidget;

namespace standin {

// A top-level window is presented as a frame named by its caption; the
// toolkit presents a plain widget as a filler, which screen readers do not
// announce as a window. Called before any window is made.
void InstallAccessibleFrames();

// A field has no label of its own: it is named by its window's caption,
// which is there when the window's controls are made.
void NameAfterItsWindow(QWidget* field);

}  // namespace standin
