#pragma once
// A decoded image the paint manager keeps for every control that names it,
// beside its still images: a GIF's frames, an image GDI+ plays. The manager
// owns each one, one per name and kind, from the first control that asks
// for it until the manager goes; controls look it up by name whenever they
// draw, and keep nothing of it but where they are in it (a frame index, a
// timer).
namespace SkinUI {

class CSharedImage {
public:
    CSharedImage() = default;
    virtual ~CSharedImage() = default;
    CSharedImage(const CSharedImage&) = delete;
    CSharedImage& operator=(const CSharedImage&) = delete;
};

// What a kind of shared image is called in the manager's table, and how it
// is loaded: `load` decodes the named file, null when there is no such file
// (it is tried again at the next ask); an image that was there but failed
// (broken, refused) comes back as an object that says so, and stays, so it
// is tried once however many controls name it.
struct TSharedImageKind {
    const wchar_t* tag;
    CSharedImage* (*load)(const wchar_t* name);
};

} // namespace SkinUI
