#include "services/AdsScript.h"

#include "shell/staticSoundScript.h"

void AdsScript::EndOfLevel(int /*gN*/) { staticSoundScript::StopMusic(); }
