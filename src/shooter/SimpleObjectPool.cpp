#include "shooter/SimpleObjectPool.h"

#include <algorithm>

#include "platform/Log.h"

using namespace engine;

GameObject* SimpleObjectPool::GetObject() {
    GameObject* go = nullptr;
    while (!go && !inactiveInstances.empty()) {
        // A parked copy destroyed by the scene (a game over, say) is skipped.
        go = inactiveInstances.back().get();
        inactiveInstances.pop_back();
        if (go && go->destroyed()) go = nullptr;
    }
    if (!go) {
        if (!prefab) {
            Debug::LogWarning("a pool without a template has nothing to hand out");
            return nullptr;
        }
        // A new copy stays where its template puts it (brains: off screen) until
        // the caller places it, not at the origin, in sight and in the bullets' way.
        go = Instantiate(prefab);
        go->AddComponent<PooledObject>()->pool = this;
        // Room to park every copy made, taken now: parking never grows the stack.
        if (++made_ > inactiveInstances.capacity()) inactiveInstances.reserve(std::max(made_, 2 * inactiveInstances.capacity()));
    }
    if (auto* marker = go->GetComponent<PooledObject>()) marker->parked = false;
    go->transform()->SetParent(nullptr, true);
    go->SetActive(true);
    return go;
}

void SimpleObjectPool::ReturnObject(GameObject* toReturn) {
    if (!toReturn) return;
    auto* marker = toReturn->GetComponent<PooledObject>();
    if (marker && marker->pool.get() == this) {
        if (marker->parked) return;
        toReturn->transform()->SetParent(transform(), true);
        toReturn->SetActive(false);
        marker->parked = true;
        inactiveInstances.push_back(toReturn);
        return;
    }
    Debug::LogWarning(toReturn->name() + " was returned to a pool it wasn't spawned from! Destroying.");
    Destroy(toReturn);
}
