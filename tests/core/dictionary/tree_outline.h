// Test helpers: trees written as outlines, "A(A1 A2(A21)) B", with tags found by their text;
// the value of a result that must have succeeded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/dictionary/tag_tree.h"

namespace qm::test {

// Builds a tree from an outline: texts separated by spaces, children in parentheses.
TagTree treeFromOutline(std::string_view outline);
// The outline of a tree, in the same form.
std::string outlineOf(const TagTree& tree);
// The first tag (in tree order) whose text is `text`; fails the test when there is none.
const TagNode& tagNamed(const TagTree& tree, std::string_view text);

// The value of `result`, failing the test (and giving a default value) when it is an error.
template <typename T>
T ok(Result<T> result) {
    EXPECT_TRUE(result) << result.error().message;
    return result ? std::move(*result) : T{};
}

}  // namespace qm::test
