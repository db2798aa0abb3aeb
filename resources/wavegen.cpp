// Writes the minute sounds of the stand-alone clock: <dir>/1.wav .. <dir>/59.wav, each a short
// sine beep as 16-bit mono PCM.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
const int rate = 22050;
const double beepSeconds = 0.3;
const double frequency = 880.0;
const double fadeSeconds = 0.01;

// Low byte first, as RIFF requires: 22050 is hex 5622 and goes out as 22 56.
void put16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(v & 0xff);
    out.push_back(v >> 8);
}

void put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((v >> (8 * i)) & 0xff);
}

// Builds the complete file in memory: 22050 * 0.3 gives 6615 samples, so 13230 data bytes follow a
// header of 44. Each fade takes 220 samples.
std::vector<unsigned char> beep()
{
    const int samples = int(rate * beepSeconds);
    const int fade = int(rate * fadeSeconds);
    std::vector<unsigned char> out;
    const uint32_t dataBytes = uint32_t(samples) * 2;
    out.insert(out.end(), { 'R', 'I', 'F', 'F' });
    // The RIFF size leaves out its own first eight bytes: 4 for WAVE, 24 for the fmt chunk and 8
    // for the head of the data chunk make 36.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, rate);
    put32(out, rate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), { 'd', 'a', 't', 'a' });
    put32(out, dataBytes);
    for (int i = 0; i < samples; ++i) {
        // Fading in and out avoids clicks at the edges.
        double gain = 0.6;
        if (i < fade)
            gain *= double(i) / fade;
        else if (i > samples - fade)
            gain *= double(samples - i) / fade;
        // gain is at most 0.6, so values stay within about 19660 either way and fit int16_t.
        const double v = gain * std::sin(2 * M_PI * frequency * i / rate);
        put16(out, uint16_t(int16_t(std::lround(v * 32767))));
    }
    return out;
}
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wavegen <dir>\n");
        return 2;
    }
    // One beep serves all 59 files; they differ only in name.
    const std::vector<unsigned char> data = beep();
    for (int n = 1; n <= 59; ++n) {
        const std::string path = std::string(argv[1]) + "/" + std::to_string(n) + ".wav";
        FILE* f = std::fopen(path.c_str(), "wb");
        // fclose belongs to the test because buffered bytes may fail only then. The directory must
        // already exist.
        if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
            std::fprintf(stderr, "wavegen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
