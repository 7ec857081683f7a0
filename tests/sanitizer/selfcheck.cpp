// Deliberately faulty, built only with the sanitizers: each mode commits one
// fault that the sanitizer build must report and die of. It proves that the
// options the suite runs under keep the checks live.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Read through a volatile so the compiler cannot see the fault coming and
// neither warn about it nor fold it away.
volatile int opaque = 0;

void* leaked = nullptr;

int Leak()
{
    leaked = std::malloc(4096);
    std::memset(leaked, 1, 4096);
    // Drop the only pointer: the block is unreachable at exit.
    leaked = nullptr;
    return 0;
}

int HeapOverflow()
{
    char* block = new char[16];
    const int past = 16 + opaque;
    block[past] = 'x';
    const int result = block[0];
    delete[] block;
    return result;
}

int SignedOverflow()
{
    const int big = INT_MAX - opaque;
    const int past = big + 1;
    std::printf("%d\n", past);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: sanitizer_selfcheck leak|heap-overflow|signed-overflow\n", stderr);
        return 2;
    }
    const char* mode = argv[1];
    if (std::strcmp(mode, "leak") == 0) {
        return Leak();
    }
    if (std::strcmp(mode, "heap-overflow") == 0) {
        return HeapOverflow();
    }
    if (std::strcmp(mode, "signed-overflow") == 0) {
        return SignedOverflow();
    }
    std::fprintf(stderr, "unknown mode: %s\n", mode);
    return 2;
}
