#include "gui/views/feedback_label.h"

namespace qm {

FeedbackLabel::FeedbackLabel(QWidget* parent) : QLabel(parent) {
    hide();
}

}  // namespace qm
