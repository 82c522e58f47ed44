// Links one game library with only what its link line names: any call into a library it does not list
// fails this link. The program is never run.
int main() {
    return 0;
}
