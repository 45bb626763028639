#pragma once

#include <string>

// Makes this machine the phone the kit expects: its screen and model, a back and a
// front camera on the steady clock, camera use granted, and the application's
// resources at the folder that holds the kit's bundle. False, after a message, when
// the kit's bundle is not there.
bool kvSetUpPhone(const std::string& resourcesFolder);
