/*
 * Keeps each drawing call in the page most recently begun, and can later hand a chosen page to
 * another sink in the same order. beginPage must come before any text, shade or line call, because
 * those append to pages_.back(). endPage records nothing, so items keep going to the last page
 * until the next beginPage.
 */
#include "catalog/report/recorded_pages.h"

namespace shelvix::catalog::report {

void RecordedPages::beginPage(double width, double height) {
  pages_.push_back(Page{width, height, {}});
}

void RecordedPages::text(double x, double baseline, StdFont font, double size, std::string_view ansi) {
  pages_.back().items.emplace_back(Text{x, baseline, font, size, std::string(ansi)});
}

void RecordedPages::shade(double x, double y, double width, double height, int percent) {
  pages_.back().items.emplace_back(Shade{x, y, width, height, percent});
}

void RecordedPages::line(double x1, double y1, double x2, double y2) {
  pages_.back().items.emplace_back(Line{x1, y1, x2, y2});
}

// page() uses at(), so an index outside 0..pageCount()-1 throws std::out_of_range before the sink
// sees anything.
void RecordedPages::replay(int index, PageSink& sink) const {
  const Page& p = page(index);
  sink.beginPage(p.width, p.height);
  for (const Item& item : p.items) {
    // Each item is exactly one of the three kinds, so each one yields one sink call, in the order
    // it was recorded.
    if (const auto* t = std::get_if<Text>(&item))
      sink.text(t->x, t->baseline, t->font, t->size, t->ansi);
    else if (const auto* s = std::get_if<Shade>(&item))
      sink.shade(s->x, s->y, s->width, s->height, s->percent);
    else if (const auto* l = std::get_if<Line>(&item))
      sink.line(l->x1, l->y1, l->x2, l->y2);
  }
  sink.endPage();
}

}  // namespace shelvix::catalog::report
