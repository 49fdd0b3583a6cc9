// Entry point: picks the command-line form and runs it.
#include <cstdio>
#include <cstring>
#include <exception>

#include "app/commands.h"

namespace {

const char kUsage[] =
    "usage: krovane [FILE]\n"
    "       krovane --info [--normals] [--edge-angle A] FILE\n"
    "       krovane --render OUT.png [--size WxH] [--background R,G,B]\n"
    "               [--preview polygons|wireframe|points] [--flat] [--edge-angle A]\n"
    "               [--envmap] [--high-quality] [--view 1|2|3] [--turn DX,DY]\n"
    "               [--transparent] [FILE]\n"
    "       krovane --thumbnail SIZE INPUT OUTPUT\n"
    "       krovane --help | --version\n";

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 2) {
      const char* first = argv[1];
      if (std::strcmp(first, "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
      }
      if (std::strcmp(first, "--version") == 0) {
        std::puts("krovane 1.0");
        return 0;
      }
      if (std::strcmp(first, "--info") == 0) return krovane::RunInfoCommand(argc - 2, argv + 2);
      if (std::strcmp(first, "--render") == 0) return krovane::RunRenderCommand(argc - 2, argv + 2);
      if (std::strcmp(first, "--thumbnail") == 0) {
        return krovane::RunThumbnailCommand(argc - 2, argv + 2);
      }
    }
    return krovane::RunDesktop(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krovane: %s\n", e.what());
    return 1;
  }
}
