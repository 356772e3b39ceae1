#include "filesizelimit.h"
#include "look.h"
#include "mainform.h"
#include "qtdialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    ignoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    // The title of the default error dialog. No display name: it would be appended to the
    // window's own caption, which already carries it.
    QApplication::setApplicationName(QStringLiteral("FMX Glimmerix"));
    applyLook(app);

    QtDialogs dialogs;
    MainForm form(QCoreApplication::applicationDirPath(), dialogs);
    form.show();
    // Leaving the scope destroys the window after the loop, which runs the shut-down.
    return app.exec();
}
