/*
 * Checks that readDefaultDepartment gives an empty text when the folder or the file is missing,
 * and otherwise the first comma-separated field of the first line, with quotes and outer spaces
 * removed and a comma inside quotes kept.
 */
#include "orderstatus/departmentfile.h"

#include <gtest/gtest.h>

#include "common/temparea.h"

namespace {

TEST(DepartmentFileTest, TheFirstFieldOfTheFirstLine) {
    testing_support::TempArea area;
    const auto file = area.root() / "Set" / "Reparto.set";
    EXPECT_EQ(orderstatus::readDefaultDepartment(file), "");  // no folder
    std::filesystem::create_directories(file.parent_path());
    EXPECT_EQ(orderstatus::readDefaultDepartment(file), "");  // no file
    // Each pair is the file's bytes and the department expected from them; an empty file gives an
    // empty department.
    const std::pair<QByteArray, const char*> cases[] = {
        {"MO,more text\r\nXX\r\n", "MO"},
        {"\"A1\"\r\n", "A1"},
        {"  B2  \r\n", "B2"},
        {"\"O'B,1\",2", "O'B,1"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        testing_support::writeFile(file, text);
        EXPECT_EQ(orderstatus::readDefaultDepartment(file), expected) << text.toStdString();
    }
}

}  // namespace
