// The font facts reader over any bytes: whatever the tables hold, it returns
// the faces it could read, in order and within the file's own face count,
// or says why it read none.

#include <platform/fonts/FontFacts.h>

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::FontFileFacts facts = platform::FontFacts::ReadData(bytes);
    int previous = -1;
    for (const platform::FaceFacts& face : facts.faces) {
        if (face.index <= previous || face.index >= facts.faceCount || face.glyphs < 0) {
            std::fprintf(stderr, "fontfacts_fuzz: face %d of %d out of order\n", face.index, facts.faceCount);
            std::abort();
        }
        previous = face.index;
    }
    if (facts.faces.empty() && facts.error.isEmpty() && facts.faceCount > 0) {
        std::fputs("fontfacts_fuzz: no face read and no reason given\n", stderr);
        std::abort();
    }
    return 0;
}
