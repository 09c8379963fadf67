#pragma once

#include "editor/page_model.h"

#include <span>

namespace ondrix
{

class PageView;

// The view of every page the editor has: one line per page in
// page_view_catalog.cpp, beside the page's line in the model catalog.
struct PageViewEntry {
    ConfigPage page;
    PageView *(*create)(PageModel &model, Prompter &prompter);
};
std::span<const PageViewEntry> pageViewCatalog();

// A new view of the model's page; nullptr when the catalog has none.
PageView *createPageView(PageModel &model, Prompter &prompter);

} // namespace ondrix
