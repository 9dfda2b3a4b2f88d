#include "app/shell/AppDelegate.hpp"

int main(int argc, char** argv) { return quova::AppDelegate::shared().run(argc, argv); }
