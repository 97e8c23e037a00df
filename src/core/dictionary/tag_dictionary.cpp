/*
 * Keeps the shown TagTree in step with the TagDatabase, with m_loaded recording the file stamp as
 * this object last read or wrote it. Each content change goes through store, which runs under
 * writeExclusive's folder lock and checks that stamp. It then applies the edit by ids to a copy of
 * the tree, rewrites the whole table from that copy, and only then applies the same edit to the
 * shown tree. A differing stamp reloads the tree and returns Conflict without writing. Until open
 * succeeds, store and importTextFile refuse with NotOpen.
 */
#include "core/dictionary/tag_dictionary.h"

#include "core/dictionary/taglist_text.h"
#include "core/platform/folder_lock.h"
#include "core/platform/log.h"

namespace qm {

TagDictionary::TagDictionary(FileIo& io, std::filesystem::path databaseFile,
                             TagDatabaseOptions options)
    : m_io(io), m_database(io, std::move(databaseFile), std::move(options)) {}

// The tree is emptied first so any failure leaves it empty. A fillTree failure also closes the
// database, so isStored turns false and changes are refused.
Result<void> TagDictionary::open(std::string_view password) {
    m_tree.replaceWith(TagTree());
    if (!m_database.exists()) {
        if (auto created = m_database.create(); !created) {
            return created;
        }
    }
    // Stamped before reading: a change made meanwhile then shows as a change, never the reverse.
    m_loaded = fileStamp(m_database.file());
    if (auto opened = m_database.open(password); !opened) {
        return opened;
    }
    if (auto filled = fillTree(); !filled) {
        m_database.close();
        return filled;
    }
    return {};
}

// The tree is replaced only when both the load and the build from records succeed; otherwise it
// keeps what it showed.
Result<void> TagDictionary::fillTree() {
    auto records = m_database.loadAll();
    auto tree = records ? TagTree::fromRecords(*records)
                        : Result<TagTree>(std::unexpected(records.error()));
    if (!tree) {
        return std::unexpected(tree.error());
    }
    m_tree.replaceWith(std::move(*tree));
    return {};
}

Result<void> TagDictionary::reload() {
    // Stamped before reading, as in open, so a write landing between stamp and read is seen as a
    // change by the next writeExclusive.
    m_loaded = fileStamp(m_database.file());
    if (auto reloaded = m_database.reload(); !reloaded) {
        return reloaded;
    }
    return fillTree();
}

Result<void> TagDictionary::writeExclusive(const std::function<Result<void>()>& write) {
    auto lock = lockFolder(m_database.file().parent_path());
    if (!lock) {
        return std::unexpected(lock.error());
    }
    if (fileStamp(m_database.file()) != m_loaded) {
        if (auto reloaded = reload(); !reloaded) {
            return reloaded;
        }
        return fail(ErrorCode::Conflict,
                    "another program changed the tag dictionary since it was loaded: it was "
                    "read again and this change was not stored",
                    m_database.file().string());
    }
    auto written = write();
    // Restamped after either outcome, so this object's own write is never later taken for another
    // program's.
    m_loaded = fileStamp(m_database.file());
    return written;
}

void TagDictionary::close() {
    m_database.close();
}

template <typename Edit>
Result<void> TagDictionary::store(const Edit& edit) {
    if (!m_database.isOpen()) {
        return fail(ErrorCode::NotOpen,
                    "the tag dictionary is not open (wrong or missing password): the change was "
                    "not stored");
    }
    // The same edit, by ids, first on a copy whose records are written, then on the shown tree.
    auto written = writeExclusive([&]() -> Result<void> {
        // The copy is edited first so a failed write leaves the shown tree untouched. The edit
        // must name nodes by id, because the copy's nodes are not the shown tree's nodes.
        TagTree next = m_tree;
        edit(next);
        return m_database.replaceAll(next.records());
    });
    if (!written) {
        return written;
    }
    // Repeats the edit on the shown tree; the records just written came from the same edit on a
    // copy with identical content.
    edit(m_tree);
    return {};
}

Result<const TagNode*> TagDictionary::addUnder(const TagNode* parent, std::string text) {
    if (auto problem = dictionary::tagTextProblem(text);
        problem != dictionary::TagTextProblem::None) {
        return fail(ErrorCode::InvalidArgument, std::string(dictionary::tagTextMessage(problem)));
    }
    // A top-level tag's parent is the root, whose id is -1, so both nullptr and the root map to -1
    // and back to nullptr on each tree.
    const int parentId = parent == nullptr ? -1 : parent->id();
    const TagNode* added = nullptr;
    auto stored = store([&](TagTree& tree) {
        // `added` first points into the copy and is overwritten by the second run on the shown
        // tree, so the returned pointer outlives the destroyed copy.
        added = &tree.addTag(parentId < 0 ? nullptr : tree.nodeAt(parentId), text);
    });
    if (!stored) {
        return std::unexpected(stored.error());
    }
    return added;
}

Result<const TagNode*> TagDictionary::addTopLevelTag(std::string text) {
    return addUnder(nullptr, std::move(text));
}

Result<const TagNode*> TagDictionary::addSiblingTag(const TagNode& tag, std::string text) {
    return addUnder(tag.parent(), std::move(text));
}

Result<const TagNode*> TagDictionary::addChildTag(const TagNode& tag, std::string text) {
    return addUnder(&tag, std::move(text));
}

Result<void> TagDictionary::setTagText(const TagNode& tag, std::string text) {
    if (auto problem = dictionary::tagTextProblem(text);
        problem != dictionary::TagTextProblem::None) {
        return fail(ErrorCode::InvalidArgument, std::string(dictionary::tagTextMessage(problem)));
    }
    const int id = tag.id();
    return store([&](TagTree& tree) { tree.setText(*tree.nodeAt(id), text); });
}

Result<void> TagDictionary::removeTag(const TagNode& tag) {
    const int id = tag.id();
    return store([&](TagTree& tree) { tree.removeTag(*tree.nodeAt(id)); });
}

Result<bool> TagDictionary::moveTag(const TagNode& dragged, const TagNode* target,
                                    DropPosition position) {
    // Planned on the shown tree first, so a drop that moves nothing returns false without taking
    // the lock or writing.
    if (!m_tree.planMove(dragged, target, position)) {
        return false;
    }
    const int draggedId = dragged.id();
    const int targetId = target->id();
    auto stored = store([&](TagTree& tree) {
        // Replanned on each tree from ids, because a plan made on the shown tree refers to that
        // tree's nodes.
        tree.applyMove(*tree.planMove(*tree.nodeAt(draggedId), tree.nodeAt(targetId), position));
    });
    if (!stored) {
        return std::unexpected(stored.error());
    }
    return true;
}

Result<void> TagDictionary::clearAllTags() {
    return store([](TagTree& tree) { tree.clear(); });
}

Result<void> TagDictionary::clearDatabase() {
    if (auto cleared = clearAllTags(); !cleared) {
        return cleared;
    }
    // The table is empty and stored; compacting only gives space back.
    logIfFailed("compacting the cleared tag dictionary", m_database.compact());
    return {};
}

Result<void> TagDictionary::setPassword(std::string_view password) {
    return writeExclusive([&] { return m_database.setPassword(password); });
}

Result<void> TagDictionary::exportTextFile(const std::filesystem::path& textFile) const {
    // Reads the stored records rather than the tree, so it fails with NotOpen while the database
    // is closed.
    auto records = m_database.loadAll();
    if (!records) {
        return std::unexpected(records.error());
    }
    return m_io.writeFile(textFile, dictionary::formatTagListText(*records));
}

Result<std::size_t> TagDictionary::importTextFile(const std::filesystem::path& textFile) {
    if (!m_database.isOpen()) {
        return fail(ErrorCode::NotOpen,
                    "the tag dictionary is not open (wrong or missing password): nothing was "
                    "imported");
    }
    auto bytes = m_io.readFile(textFile);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    // Parsing and building the tree both come before any write, so a bad line or inconsistent
    // records change neither the file nor the tree.
    auto records = dictionary::parseTagListText(*bytes);
    if (!records) {
        return std::unexpected(records.error());
    }
    auto tree = TagTree::fromRecords(*records);
    if (!tree) {
        return std::unexpected(tree.error());
    }
    // The file replaces the whole table, so a change another program made is not lost by it.
    auto written = writeExclusive([&] { return m_database.replaceAll(*records); });
    // On Conflict, writeExclusive has already reloaded and restamped, so the second attempt, which
    // replaces every record anyway, runs against the current file. Any other error, or a second
    // failure, is returned.
    if (!written && written.error().code != ErrorCode::Conflict) {
        return std::unexpected(written.error());
    }
    if (!written) {
        written = writeExclusive([&] { return m_database.replaceAll(*records); });
        if (!written) {
            return std::unexpected(written.error());
        }
    }
    // The tree built from the file matches the records just stored, so it is used directly instead
    // of reading them back.
    m_tree.replaceWith(std::move(*tree));
    // The records are stored; compacting only gives space back, so its failure changes nothing.
    logIfFailed("compacting the tag dictionary after an import", m_database.compact());
    return records->size();
}

}  // namespace qm
