/*
 * Holds a fixed table with one factory per configuration page. PageModels builds one model from
 * each entry when it is constructed. All the models share the same services and have no Qt parent,
 * so the unique_ptr vector alone owns them. openSlot gets the page for a slot from ConfigReal and
 * fills its model; openCommonPage fills the common IOM page for slot 0.
 */
#include "editor/page_catalog.h"

#include "editor/ai_page_model.h"
#include "editor/ao_page_model.h"
#include "editor/common_iom_page_model.h"
#include "editor/do_page_model.h"
#include "editor/pi_page_model.h"
#include "editor/po_page_model.h"
#include "editor/tc_rtd_page_model.h"

namespace ondrix
{

namespace
{

// Each instantiation is a plain function whose address matches PageEntry::create.
template <typename Model> std::unique_ptr<PageModel> make(PageModel::Services services, QObject *parent)
{
    return std::make_unique<Model>(services, parent);
}

constexpr PageEntry kPages[] = {
    {ConfigPage::AI, &make<AiPageModel>},
    {ConfigPage::AO, &make<AoPageModel>},
    {ConfigPage::TcRtd, &make<TcRtdPageModel>},
    {ConfigPage::DO, &make<DoPageModel>},
    {ConfigPage::PI, &make<PiPageModel>},
    {ConfigPage::PO, &make<PoPageModel>},
    {ConfigPage::CommonIom, &make<CommonIomPageModel>},
};

} // namespace

std::span<const PageEntry> pageCatalog()
{
    return kPages;
}

PageModels::PageModels(PageModel::Services services) : m_services(services)
{
    for (const PageEntry &entry : pageCatalog())
        m_models.push_back(entry.create(services, nullptr));
}

PageModels::~PageModels() = default;

// Linear search that returns the first model with that page; for a page with no entry it returns
// nullptr.
PageModel *PageModels::model(ConfigPage page) const
{
    for (const auto &m : m_models)
        if (m->page() == page)
            return m.get();
    return nullptr;
}

ConfigPage PageModels::openSlot(int slot)
{
    // The page is returned even when no model handles it (for example NoModule), so the caller can
    // tell which view to show; in that case nothing is filled.
    const ConfigPage page = pageForSlot(m_services.station.ConfigReal, slot);
    if (PageModel *m = model(page))
        m->fill(slot);
    return page;
}

PageModel *PageModels::openCommonPage()
{
    PageModel *m = model(ConfigPage::CommonIom);
    // The common page is always filled as slot 0.
    if (m)
        m->fill(0);
    return m;
}

} // namespace ondrix
