/*
 * Shows the request in the modal PreviewDialog, made modal to the request's owner. It returns when
 * the dialog closes, and throws when no QApplication is running.
 */
#include "platform/dotmatrix/PreviewPresenter.h"

#include "platform/Exception.h"
#include "platform/dotmatrix/PreviewDialog.h"

#include <QApplication>

namespace vx::dotmatrix {

void DialogPreviewPresenter::present(const PreviewRequest& request) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw Exception(QStringLiteral("A visualização da impressão precisa de uma aplicação com interface gráfica."));
    PreviewDialog dialog(request, request.owner);
    dialog.exec();
}

}  // namespace vx::dotmatrix
