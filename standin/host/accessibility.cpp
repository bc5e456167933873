#include "host/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace standin {

namespace {

// Asked once for each class a widget is, from its own up: the frames are
// plain widgets, so they are asked as "QWidget".
QAccessibleInterface* FrameInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget") || object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->isWindow()) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void InstallAccessibleFrames() { QAccessible::installFactory(FrameInterface); }

void NameAfterItsWindow(QWidget* field) { field->setAccessibleName(field->window()->windowTitle()); }

}  // namespace standin
