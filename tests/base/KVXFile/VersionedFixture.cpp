// Carries the version resource of VersionedFixture.rc; never started.
int main() { return 0; }
