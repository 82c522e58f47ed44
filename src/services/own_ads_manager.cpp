/*
 * Picks a random entry of links, puts its picture in the panel and opens its link on request.
 * ShowCrossPermotion decides whether an offer counts and starts ShowAdd, which sets index;
 * OpenLink reads that index, stores the setting that ends later offers and leaves Fade to hide the
 * panel. Closethis hides it at once and leaves the setting alone.
 */
#include "services/own_ads_manager.h"

#include "data/settings_keys.h"
#include "platform/base/random.h"
#include "platform/services/links.h"

TM_REGISTER(OwnAdsManager)

// A nested record: described by hand, as TM_REGISTER takes a plain class name.
const engine::TypeInfo& OwnAdsManager::Data::StaticType() {
    static const engine::TypeInfo& t = engine::detail::BuildType<OwnAdsManager::Data>("Data");
    return t;
}

void OwnAdsManager::Data::Describe(TypeBuilder<Data>& t) {
    t.field("sprite", &Data::sprite).field("link", &Data::link);
}

void OwnAdsManager::Describe(TypeBuilder<OwnAdsManager>& t) {
    t.field("links", &OwnAdsManager::links)
        .field("Panel", &OwnAdsManager::Panel)
        .field("img", &OwnAdsManager::img)
        .method("ShowCrossPermotion", &OwnAdsManager::ShowCrossPermotion)
        .method("OpenLink", &OwnAdsManager::OpenLink)
        .method("Closethis", &OwnAdsManager::Closethis)
        .method("ShowAdd", &OwnAdsManager::ShowAdd)
        .method("Fade", &OwnAdsManager::Fade);
}

void OwnAdsManager::ShowCrossPermotion() {
    if (Settings::GetInt(Keys::showCp) != 0) return;
    // The flag starts true, so the first offer starts ShowAdd, the second only sets the flag back
    // and the third starts it again.
    if (showCp) {
        StartCoroutine("ShowAdd");
        showCp = false;
    } else {
        showCp = true;
    }
}

Routine OwnAdsManager::ShowAdd() {
    co_await WaitForSeconds(0.02f);
    if (links.empty()) co_return;
    index = engine::Random::Range(0, static_cast<int>(links.size()));
    if (img) img->SetSprite(links[static_cast<size_t>(index)].sprite);
    if (Panel) Panel->SetActive(true);
}

void OwnAdsManager::OpenLink() {
    // index is -1 until ShowAdd has picked an entry, so a call before that ends here.
    if (index < 0 || index >= static_cast<int>(links.size())) {
        LogWarn("OwnAdsManager: no entry on show to open");
        return;
    }
    engine::Links::Open(links[static_cast<size_t>(index)].link);
    Settings::SetInt(Keys::showCp, 1);
    StartCoroutine("Fade");
}

Routine OwnAdsManager::Fade() {
    co_await WaitForSeconds(1.f);
    if (Panel) Panel->SetActive(false);
}

void OwnAdsManager::Closethis() {
    if (Panel) Panel->SetActive(false);
}
