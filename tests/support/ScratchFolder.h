#pragma once
// A folder of a test's own under the system's temp folder, removed with
// everything in it when the object goes.
#include <filesystem>
#include <string>

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::filesystem::path& Path() const { return m_path; }
    // The folder joined with a relative path, as a wide text.
    std::wstring At(const std::wstring& relative) const { return (m_path / relative).wstring(); }

private:
    std::filesystem::path m_path;
};
