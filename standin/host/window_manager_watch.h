// Shown top-level windows stay shown while window managers come and go.
// A window manager takes the requests to map windows as soon as it claims
// the screen, but one that is still starting up can drop such a request;
// the window then stays unmapped for good. A window that should be on the
// screen is looked at again after it is shown and after each change of
// manager, and asked for once more while no manager has taken it.
#pragma once

class QWidget;

namespace standin {

// From now on, whenever this top-level widget is shown.
void KeepMappedWhenShown(QWidget* window);

}  // namespace standin
