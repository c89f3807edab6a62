/*
 * Creates a randomly named folder for a test and deletes it with the object.
 */
#include "tests/platform/ScratchFolder.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

CScratchFolder::CScratchFolder() {
    std::random_device random;
    for (int nTries = 0; nTries < 100; ++nTries) {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("tavrin-test-" + std::to_string(random()));
        // False means that the folder already exists, perhaps another test's, so a new name is
        // tried; other errors throw.
        if (std::filesystem::create_directory(path)) {
            m_path = path;
            return;
        }
    }
    throw std::runtime_error("no scratch folder");
}

CScratchFolder::~CScratchFolder() {
    // The overload with an error code reports a failed removal without throwing, as a destructor
    // must not.
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}
