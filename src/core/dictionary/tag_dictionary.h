// The tag dictionary as the program uses it: the tag tree kept in step with data/taglist.edb.
// Every change of the tree's content rewrites the whole table first and reaches the tree only
// when that write succeeded, so the tree never shows a change that is not stored. A dictionary
// whose database could not be opened (wrong or missing password) refuses every change with
// NotOpen instead of showing edits that would be lost. Check states, the checked-tags bar and
// the find are never stored and work either way.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary/tag_database.h"
#include "core/dictionary/tag_text.h"
#include "core/dictionary/tag_tree.h"
#include "core/platform/file_stamp.h"

namespace qm {

class TagDictionary {
public:
    TagDictionary(FileIo& io, std::filesystem::path databaseFile, TagDatabaseOptions options = {});

    TagDatabase& database() { return m_database; }
    const TagDatabase& database() const { return m_database; }
    const TagTree& tree() const { return m_tree; }
    void setObserver(TagTreeObserver* observer) { m_tree.setObserver(observer); }

    // Start-up: creates the database when the file is missing (the first run), then opens it
    // and fills the tree. On failure the tree is empty and changes are refused.
    Result<void> open(std::string_view password);
    // Fills the tree again from the file (check states are cleared). Changes made through this
    // dictionary also do this by themselves when another program changed the file since it was
    // loaded: they then store nothing and return Conflict.
    Result<void> reload();

    // Whether changes are stored, i.e. the database is open.
    bool isStored() const { return m_database.isOpen(); }
    void close();

    // New tags, each added as the last child and returned: top level, beside `tag` (under its
    // parent), under `tag`. A text the editor would refuse is InvalidArgument.
    Result<const TagNode*> addTopLevelTag(std::string text = std::string(dictionary::kNewTagText));
    Result<const TagNode*> addSiblingTag(const TagNode& tag,
                                         std::string text = std::string(dictionary::kNewTagText));
    Result<const TagNode*> addChildTag(const TagNode& tag,
                                       std::string text = std::string(dictionary::kNewTagText));
    // The end of a label edit. A text the editor refuses (tagTextProblem) is InvalidArgument
    // with the editor's message; nothing is written then.
    Result<void> setTagText(const TagNode& tag, std::string text);
    // Removes the tag with all its descendants.
    Result<void> removeTag(const TagNode& tag);
    // A drop of `dragged` at `target`; false when the drop moves nothing (nothing is written).
    Result<bool> moveTag(const TagNode& dragged, const TagNode* target, DropPosition position);
    // Removes every tag (the tree menu's clear); clearDatabase also compacts the file.
    Result<void> clearAllTags();
    Result<void> clearDatabase();

    // Check boxes, bar and find; see TagTree.
    void setCheckState(const TagNode& tag, CheckState state) { m_tree.setCheckState(tag, state); }
    void clearAllChecks() { m_tree.clearAllChecks(); }
    std::vector<const TagNode*> findAndCheck(std::string_view text) {
        return m_tree.findAndCheck(text);
    }

    // Writes taglist.txt from the stored records, replacing the file atomically; an existing
    // file is kept when the database cannot be read.
    Result<void> exportTextFile(const std::filesystem::path& textFile) const;
    // Replaces every record by those of taglist.txt and refills the tree; returns their number.
    // An unreadable file or any bad line changes nothing.
    Result<std::size_t> importTextFile(const std::filesystem::path& textFile);
    // Encrypts with a non-empty password, decrypts with an empty one.
    Result<void> setPassword(std::string_view password);

private:
    template <typename Edit>
    Result<void> store(const Edit& edit);
    // Under the database folder's lock: Conflict (after reloading) when another program changed
    // the file since this dictionary last read or wrote it, else runs `write` and notes the file.
    Result<void> writeExclusive(const std::function<Result<void>()>& write);
    Result<void> fillTree();
    // Gives the space of removed rows back; its failure changes no stored tag.
    void compactOwnFile();
    Result<const TagNode*> addUnder(const TagNode* parent, std::string text);

    FileIo& m_io;
    TagDatabase m_database;
    TagTree m_tree;
    FileStamp m_loaded;  // the file as this dictionary last read or wrote it
};

}  // namespace qm
