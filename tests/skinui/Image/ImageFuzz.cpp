// libFuzzer target: skin image bytes through our decoding code as the
// render engine reaches it: a still image (PNG, JPEG, BMP, TGA, PSD, PIC
// through stb_image, a GIF's first frame through our own decoding) within
// the image's memory budget, and the same bytes as an animated GIF through
// our frame composition, each frame charged as the bitmap the program
// makes of it.
#include "Image/GifComposer.h"
#include "Image/StbImageDecode.h"

#include <stddef.h>
#include <stdint.h>

namespace {

// Touches every pixel of each frame, so a frame shorter than it claims
// shows under ASan.
bool Consume(void* context, const unsigned char* rgba, int)
{
    SkinUI::CGifComposer* gif = static_cast<SkinUI::CGifComposer*>(context);
    const size_t bytes = static_cast<size_t>(gif->Width()) * static_cast<size_t>(gif->Height()) * 4;
    if (!gif->Budget().Charge(bytes)) return false;
    volatile unsigned sum = 0;
    for (size_t i = 0; i < bytes; i += 64) sum = sum + rgba[i] + rgba[bytes - 1];
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        SkinUI::CDecodedImage still;
        if (still.Decode(data, size) == SkinUI::DECODE_OK) {
            const size_t bytes = static_cast<size_t>(still.Width()) * static_cast<size_t>(still.Height()) * 4;
            volatile unsigned char last = still.Pixels()[bytes - 1];
            (void)last;
        }
    }
    SkinUI::CGifComposer gif;
    if (gif.Open(data, size) == SkinUI::DECODE_OK) gif.Compose(Consume, &gif);
    return 0;
}
