#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "data/regional.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Tests run with the Italian regional settings of the workstations.
    data::setRegional(data::RegionalSettings{});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
