#pragma once

#include "editor/page_model.h"

#include <memory>
#include <span>
#include <vector>

namespace ondrix
{

// The configuration pages the editor has. Adding a page is one line in the
// table of page_catalog.cpp (and one in the view catalog of editor_ui).
struct PageEntry {
    ConfigPage page;
    std::unique_ptr<PageModel> (*create)(PageModel::Services services, QObject *parent);
};
std::span<const PageEntry> pageCatalog();

// One model of every page in the catalog, over one station.
class PageModels
{
public:
    explicit PageModels(PageModel::Services services);
    ~PageModels();

    // nullptr for a page the catalog does not have.
    PageModel *model(ConfigPage page) const;
    const std::vector<std::unique_ptr<PageModel>> &all() const { return m_models; }

    // The slot click: the page a slot's module has (NoModule unless it is
    // reported running and a page handles its model), filled for the slot
    // when the catalog has it.
    ConfigPage openSlot(int slot);
    // The MCU picture click: the common IOM page, filled.
    PageModel *openCommonPage();

private:
    PageModel::Services m_services;
    std::vector<std::unique_ptr<PageModel>> m_models;
};

} // namespace ondrix
