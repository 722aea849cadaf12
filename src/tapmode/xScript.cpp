/*
 * A touch by an object tagged brain sets hitBrain, even if no BrainScriptOne is there to take
 * BrainClicked.
 */
#include "tapmode/xScript.h"

#include "platform/Log.h"
#include "platform/Physics.h"
#include "tapmode/BrainScriptOne.h"

using namespace engine;

void xScript::OnTriggerEnter2D(Collider2D* other) {
    if (!other->CompareTag("brain")) return;
    hitBrain = true;
    if (auto* brain = other->gameObject()->GetComponent<BrainScriptOne>()) brain->BrainClicked();
    Debug::Log("hitBrain");
}
