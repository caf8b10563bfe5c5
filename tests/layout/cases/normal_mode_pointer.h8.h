/* Every address below 0x10000: pointers are 16 bits wide. */
struct st_abrk {
    union {
        unsigned char BYTE;
        struct {
            unsigned char RTINTE:1;
            unsigned char CSEL  :2;
            unsigned char ACMP  :3;
            unsigned char DCMP  :2;
        } BIT;
    } CR;
    unsigned char SR;
    void *BAR;
    unsigned int BDR;
};
#define ABRK (*(volatile struct st_abrk *)0xFFC8)
