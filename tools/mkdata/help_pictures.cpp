// SPDX-License-Identifier: MIT
// The help pages' pictures: one framed sprite a sheet for every name the topic records give.
#include <cstring>
#include <map>

#include "host/text/text_images.h"
#include "tools/mkdata/palettes.h"
#include "tools/mkdata/sheets.h"

namespace mkdata {

namespace {

// Building pictures (names starting with 'a') are tall enough for six lines of text beside
// them; views, statues and busts are short, with one line.
constexpr int TALL_WIDTH = 128, TALL_HEIGHT = 120;
constexpr int SHORT_WIDTH = 96, SHORT_HEIGHT = 50;

bool names_picture(const char* name) { return name != nullptr && std::strncmp(name, "null.pl8", 8) != 0; }

// A block in a hue by its first topic, framed light then dark, with that topic's number.
Sprite help_picture(const std::string& name, int topic) {
  const bool tall = name[0] == 'a';
  const int w = tall ? TALL_WIDTH : SHORT_WIDTH;
  const int h = tall ? TALL_HEIGHT : SHORT_HEIGHT;
  Canvas c(w, h);
  c.fill_rect(0, 0, w, h, ramp_colour(topic % RAMP_COUNT, 4));
  c.frame_rect(0, 0, w, h, 15);
  c.frame_rect(1, 1, w - 2, h - 2, ramp_colour(topic % RAMP_COUNT, 1));
  const int scale = tall ? 6 : 4;
  draw_label_scaled(c, (w - label_width(unsigned(topic)) * scale) / 2, (h - 5 * scale) / 2, unsigned(topic), scale, 15);
  return c.take_sprite();
}

}  // namespace

bool make_help_pictures(FileSet& files, std::string& error) {
  std::map<std::string, int> first_topic;  // picture name -> the first topic that shows it
  for (int topic = 0; topic < HELP_TOPICS; ++topic) {
    const HelpTopicDefault& d = help_topic_default(topic);
    for (const char* name : {d.left, d.right}) {
      if (names_picture(name)) first_topic.emplace(name, topic);
    }
  }
  for (const auto& [name, topic] : first_topic) {
    SheetBuilder sheet(1);
    sheet.set(0, help_picture(name, topic));
    Bytes out;
    if (!sheet.finish(sheet.bytes_needed(), out)) {
      error = "cannot lay out " + name;
      return false;
    }
    add_file(files, name, std::move(out));
    add_file(files, name.substr(0, name.find('.')) + ".256", make_palette(PaletteKind::PICTURE));
  }
  return true;
}

}  // namespace mkdata
