// bw-pe-stamp FILE — writes the PE header checksum into FILE (run by the build after linking).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/pe_checksum.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bw-pe-stamp FILE\n");
        return 2;
    }
    const char* path = argv[1];
    std::vector<std::uint8_t> image;
    {
        // The inner scope closes the input stream before the same path is reopened for writing.
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "bw-pe-stamp: %s: cannot open\n", path);
            return 1;
        }
        image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            std::fprintf(stderr, "bw-pe-stamp: %s: read error\n", path);
            return 1;
        }
    }
    const auto field = bw::platform::PeChecksumOffset(image);
    const auto sum = bw::platform::ComputePeChecksum(image);
    // Both results are checked before the file is opened for writing, so a rejected file stays
    // unchanged.
    if (!field || !sum) {
        std::fprintf(stderr, "bw-pe-stamp: %s: not a PE image\n", path);
        return 1;
    }
    // PE fields are little-endian, so the low byte goes first on any host: 0x0001A2B3 becomes B3
    // A2 01 00.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(*sum), static_cast<std::uint8_t>(*sum >> 8),
                                   static_cast<std::uint8_t>(*sum >> 16), static_cast<std::uint8_t>(*sum >> 24)};
    // in together with out keeps the existing contents; out alone would truncate the image. A
    // failed open also reaches the check below.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(*field));
    out.write(reinterpret_cast<const char*>(bytes), 4);
    // Flushing forces buffered bytes out now, so a write error shows in the stream state instead
    // of being lost in the destructor.
    out.flush();
    if (!out) {
        std::fprintf(stderr, "bw-pe-stamp: %s: cannot write the checksum\n", path);
        return 1;
    }
    return 0;
}
