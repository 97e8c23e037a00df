// Shared set-up of the tagging tests: the store fixture's real services behind failing seams,
// plus readers that show what a tagging run left on disk in UTF-8 (records, desktop.ini keys,
// descript.ion texts), so that tables of expected texts stay readable.
#pragma once

#include <filesystem>
#include <string>

#include "core/platform/codepage.h"
#include "core/platform/profile.h"
#include "core/store/memo.h"
#include "core/store/store_fixture.h"
#include "core/store/tag_store.h"

namespace qm::test {

class TaggingTest : public StoreTest {
protected:
    TagStore store{streams, files};

    // The stored record as the stream or desktop.ini holds it, "<none>" when there is none.
    std::string stored(const std::filesystem::path& object) {
        if (std::filesystem::is_directory(object)) {
            auto text = Profile(*realFiles, object / "desktop.ini").loadStrict();
            auto value = text ? text->value("文件夹标签", "标签内容") : std::nullopt;
            return value ? *value : std::string("<none>");
        }
        auto bytes = realStreams->read(object, "streamtag");
        return bytes ? codepage::decode(*bytes) : std::string("<none>");
    }
    void setStored(const std::filesystem::path& object, const std::string& record) {
        auto kind = std::filesystem::is_directory(object) ? ObjectKind::Folder : ObjectKind::File;
        store.writeRecord(object, kind, record).value();
    }
    void setMemo(const std::filesystem::path& object, const std::string& memo) {
        MemoStore(*realStreams, *realFiles).writeMemo(object, memo).value();
    }
    // The folder's descript.ion in UTF-8, "<none>" when it does not exist.
    std::string mirrors(const std::filesystem::path& folder) {
        if (!std::filesystem::exists(folder / "descript.ion")) {
            return "<none>";
        }
        return codepage::decode(readBytes(folder / "descript.ion"));
    }
    static std::string line(const std::string& name, const std::string& tidy) {
        return "\"" + name + "\" [QMK标签]:" + tidy;
    }
};

}  // namespace qm::test
