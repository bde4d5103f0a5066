// Starts the desktop's browser on an address; tells the user when there is none.
#pragma once
#include <string>

class Host;

void OpenWebPage(Host& host, const std::string& address);
