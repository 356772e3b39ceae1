#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("FMX Glimmerix"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("FMX Glimmerix"));
    window.show();
    return app.exec();
}
