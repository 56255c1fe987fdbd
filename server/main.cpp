#include <cstdio>

int main() {
    std::puts("okey-server");
    return 0;
}
