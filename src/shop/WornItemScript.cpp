/*
 * Runs once at scene start and leaves only pictures whose item name equals the stored selection
 * active.
 */
#include "shop/WornItemScript.h"

#include "platform/Settings.h"

using namespace engine;

void WornItemScript::Start() {
    const std::string selected = PlayerPrefs::GetString("selected", "");
    for (const Item& item : items)
        if (GameObject* p = item.picture.get()) p->SetActive(item.name == selected);
}
