// libFuzzer target: skin image bytes through our decoding code as the
// render engine reaches it: a still image (PNG, JPEG, BMP, GIF and the
// rest stb_image knows) behind the decoded-size limit, and the same bytes
// as an animated GIF through our frame composition.
#include "Render/GifComposer.h"
#include "Utils/StbImageDecode.h"

#include <stddef.h>
#include <stdint.h>

namespace {

// Touches every pixel of each frame, so a frame shorter than it claims
// shows under ASan.
bool Consume(void* context, const unsigned char* rgba, int)
{
    const SkinUI::CGifComposer* gif = static_cast<const SkinUI::CGifComposer*>(context);
    const size_t bytes = static_cast<size_t>(gif->Width()) * static_cast<size_t>(gif->Height()) * 4;
    volatile unsigned sum = 0;
    for (size_t i = 0; i < bytes; i += 64) sum = sum + rgba[i] + rgba[bytes - 1];
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SkinUI::CDecodedImage still;
    if (still.Decode(data, size) == SkinUI::DECODE_OK) {
        const size_t bytes = static_cast<size_t>(still.Width()) * static_cast<size_t>(still.Height()) * 4;
        volatile unsigned char last = still.Pixels()[bytes - 1];
        (void)last;
    }
    SkinUI::CGifComposer gif;
    if (gif.Open(data, size) == SkinUI::DECODE_OK) gif.Compose(Consume, &gif);
    return 0;
}
