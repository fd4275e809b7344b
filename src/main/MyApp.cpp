#include "main/MyApp.h"

#include "main/StartupLog.h"
#include "platform/window/WindowControl.h"
#include "presentation/components/DialogControllers.h"

#include <QQmlEngine>

namespace quorvel {

MyApp& MyApp::instance()
{
    static MyApp app;
    return app;
}

bool MyApp::start(QQuickView& view)
{
    registerDialogTypes();
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/Main.qml")));
    if (view.status() != QQuickView::Ready) {
        for (const auto& error : view.errors())
            logStartup(QStringLiteral("FATAL in zone: ") + error.toString());
        return false;
    }
    WindowControl::instance().markReadyToShow();
    return true;
}

}  // namespace quorvel
