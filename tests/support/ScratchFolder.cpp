/*
 * Creates a uniquely named temp folder on construction and deletes its tree, ignoring errors, on
 * destruction.
 */
#include "ScratchFolder.h"

#include "TestSupport.h"

ScratchFolder::ScratchFolder(const std::string& prefix)
    : m_path(std::filesystem::temp_directory_path() / UniqueName(prefix))
{
    std::filesystem::create_directories(m_path);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}
