#include <cstdio>

int main() {
    std::puts("okey: client");
    return 0;
}
