// A separate process for the icon hue test: prints the hue index of each argument, one per line.
#include "settings/IconHue.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        std::printf("%d\n", iconHueIndex(QString::fromUtf8(argv[i])));
    return 0;
}
