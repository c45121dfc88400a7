// The unit of time: what it costs to start a program that is linked to the usual libraries.

int main() {}
