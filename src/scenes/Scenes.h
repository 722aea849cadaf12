#pragma once
// Registers every scene of the build with the scene manager; the first one
// registered is the scene a run opens without --scene.
void RegisterScenes();
