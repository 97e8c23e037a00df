#include "gui/shell/error_box.h"

#include "gui/dialogs/dialogs.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/error_text.h"
#include "gui/shell/window_services.h"

namespace qm {

void showErrorBox(const WindowServices& services, const QString& text, const QString& details) {
    MessageRequest request{common_text::errorTitle(), text, MessageIcon::Error, MessageButtons::Ok};
    request.details = details;
    services.dialogs().message(&services.window(), request);
}

void reportFailure(const WindowServices& services, const Error* error, const QString& failure) {
    showErrorBox(services, error ? errorText(*error) : failure,
                 error ? errorDetails(*error) : QString());
}

}  // namespace qm
