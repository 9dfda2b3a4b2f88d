// quova-symbol-masks, run by the build: renders each symbol image (an SVG of resources/symbols) at the pixel
// sizes the windows draw it at, through the same gdk-pixbuf loader and scaling the program would use, and
// saves each as a PNG beside a GResource description listing them. The program then finds these pictures
// already made and decodes them with gdk-pixbuf's built-in PNG reader, so it needs no SVG renderer (librsvg
// and what it brings) unless a symbol is asked for at another size.
//
//   quova-symbol-masks OUT_DIR PREFIX PIXELS,PIXELS,... FILE.svg...
//
// writes OUT_DIR/NAME@PIXELS.png for each file and size, and OUT_DIR/masks.gresource.xml.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUT_DIR PREFIX PIXELS,... FILE.svg...\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  std::vector<int> sizes;
  std::stringstream list(argv[3]);
  for (std::string item; std::getline(list, item, ',');) {
    const int pixels = std::atoi(item.c_str());
    if (pixels <= 0) {
      std::fprintf(stderr, "quova-symbol-masks: not a size: %s\n", item.c_str());
      return 2;
    }
    sizes.push_back(pixels);
  }
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"" << argv[2] << "\">\n";
  for (int i = 4; i < argc; ++i) {
    std::string name = argv[i];
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (name.size() > 4 && name.ends_with(".svg")) name.resize(name.size() - 4);
    for (int pixels : sizes) {
      GError* error = nullptr;
      GdkPixbuf* picture = gdk_pixbuf_new_from_file_at_scale(argv[i], pixels, pixels, TRUE, &error);
      const std::string file = name + "@" + std::to_string(pixels) + ".png";
      if (picture) gdk_pixbuf_save(picture, (out + "/" + file).c_str(), "png", &error, nullptr);
      if (error) {
        std::fprintf(stderr, "quova-symbol-masks: %s at %d pixels: %s\n", argv[i], pixels, error->message);
        return 1;
      }
      g_object_unref(picture);
      xml << "    <file>" << file << "</file>\n";
    }
  }
  xml << "  </gresource>\n</gresources>\n";
  std::ofstream(out + "/masks.gresource.xml") << xml.str();
  return 0;
}
