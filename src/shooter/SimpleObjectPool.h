#pragma once
// A last-in-first-out pool of parked copies of one template. Parked copies
// are inactive children of the pool's object; a copy handed out is active
// and has no parent.
#include <vector>

#include "platform/Object.h"

class SimpleObjectPool;

// The mark a pool puts on every copy it makes.
class PooledObject : public engine::Component {
public:
    engine::Ref<SimpleObjectPool> pool;
    bool parked = false;  // on its pool's stack now
};

class SimpleObjectPool : public engine::Component {
public:
    engine::Prefab prefab;
    std::vector<engine::Ref<engine::GameObject>> inactiveInstances;

    // A parked copy (the one parked last) or a new one, active and without a parent;
    // null (with a warning) when there is nothing to copy.
    engine::GameObject* GetObject();
    // Parks a copy of this pool; anything else is destroyed with a warning.
    // A copy that is already parked stays parked once, so it is never handed out twice.
    void ReturnObject(engine::GameObject* toReturn);

private:
    std::size_t made_ = 0;  // copies made: the most that can ever be parked at once
};
