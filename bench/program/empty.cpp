// A program that does nothing, linked to nothing of its own: the bench starts it with the
// libraries of the program that it stands beside loaded first, so that its start is that of those
// libraries alone.

int main() {}
