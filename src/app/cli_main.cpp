#include <cstdio>

int main() {
    std::puts("brindlewox: not yet");
    return 0;
}
