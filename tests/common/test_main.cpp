#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/regional.h"

namespace fs = std::filesystem;

namespace {

// The program's temporary files (printouts to the PDF printer where no work
// area is set, temporary areas) go to the system's temporary folder. Each
// test program has one of its own in its place, open to every user as the
// system's is, and removes it at the end: whatever a test left there is
// named and fails the run, and nothing reaches the system's own folder.
// The toolkit's own settings of the user (a file dialog keeps the folders
// it showed) go to a folder inside it, so that no test reads or leaves any
// in the user's home folder.
constexpr const char* kToolkitSettings = "toolkit-settings";

fs::path ownTemporaryFolder() {
    const char* system = std::getenv("TMPDIR");
    std::string name = std::string(system && *system ? system : "/tmp") + "/dorvi-test-XXXXXX";
    if (!::mkdtemp(name.data())) return {};
    ::chmod(name.c_str(), 01777);
    setenv("TMPDIR", name.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fs::path(name) / kToolkitSettings).c_str(), 1);
    return name;
}

class NothingLeftIn : public ::testing::Environment {
public:
    explicit NothingLeftIn(fs::path folder) : folder_(std::move(folder)) {}

    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder_, ec)) {
            const std::string name = entry.path().filename().string();
            // The toolkit's runtime folder, where the session names none, and
            // its settings.
            if (name.starts_with("runtime-") || name == kToolkitSettings) continue;
            ADD_FAILURE() << "left in the temporary folder: " << name;
        }
    }

private:
    fs::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path temporary = ownTemporaryFolder();
    int result = 0;
    {
        QApplication app(argc, argv);
        // Tests run with the Italian regional settings of the workstations.
        data::setRegional(data::RegionalSettings{});
        ::testing::InitGoogleTest(&argc, argv);
        if (!temporary.empty()) ::testing::AddGlobalTestEnvironment(new NothingLeftIn(temporary));
        result = RUN_ALL_TESTS();
    }
    std::error_code ec;
    if (!temporary.empty()) fs::remove_all(temporary, ec);
    return result;
}
