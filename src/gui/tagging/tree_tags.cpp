#include "gui/tagging/tree_tags.h"

#include "core/dictionary/tag_tree.h"
#include "gui/tags/tag_tree_controller.h"
#include "gui/tags/tag_tree_model.h"

namespace qm {

std::vector<const TagNode*> tagsWithText(const TagTree& tree, std::string_view text) {
    std::vector<const TagNode*> found;
    for (int id = 0; id < tree.size(); ++id) {
        const TagNode* node = tree.nodeAt(id);
        if (node != nullptr && node->text() == text) {
            found.push_back(node);
        }
    }
    return found;
}

Result<bool> ensureTagInDictionary(TagTreeController& tags, const QString& text) {
    if (!tagsWithText(tags.model().tree(), text.toStdString()).empty()) {
        return false;
    }
    auto added = tags.addTopLevelTag(text);
    if (!added) {
        return std::unexpected(added.error());
    }
    return true;
}

int checkEveryTagWithText(TagTreeController& tags, const QString& text) {
    const auto found = tagsWithText(tags.model().tree(), text.toStdString());
    for (const TagNode* node : found) {
        tags.model().setCheckState(*node, CheckState::Included);
    }
    return static_cast<int>(found.size());
}

}  // namespace qm
