// tarn: command line, backend choice, start-up.
int main() { return 0; }
