// The floor under the stand-in's costs: what the program shows, written in
// plain Qt 6: a window with a field, a button and a label, and with --icon
// a tray icon beside it; nothing else. Its window is named "Bare Qt" for
// xwatch.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QWidget>

#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt"));
    window.resize(180, 130);
    QLineEdit field(QStringLiteral("5"), &window);
    field.setGeometry(10, 15, 60, 20);
    QPushButton button(QStringLiteral("&Start"), &window);
    button.setGeometry(100, 15, 50, 20);
    QLabel label(QStringLiteral("Tockmar"), &window);
    label.setGeometry(10, 45, 150, 30);
    window.show();
    QPixmap pixels(32, 32);
    pixels.fill(Qt::darkGreen);
    std::unique_ptr<QSystemTrayIcon> icon;
    if (argc > 1 && std::strcmp(argv[1], "--icon") == 0) {
        icon = std::make_unique<QSystemTrayIcon>(QIcon(pixels));
        icon->show();
    }
    return QApplication::exec();
}
